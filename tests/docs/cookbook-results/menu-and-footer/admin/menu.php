<ul class="menu">
  <li><a href="customers.php">Customers</a></li>
  <li><a href="products.php">Products</a></li>
  <li><a href="newsletter.php">Newsletter</a></li>
  <!-- menu end -->
</ul>
