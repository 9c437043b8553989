<ul class="menu">
  <li><a href="customers.php">Customers</a></li>
  <li><a href="products.php">Products</a></li>
  <!-- menu end -->
</ul>
