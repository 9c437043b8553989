<footer>
  <p>&copy; <?php echo SHOP_NAME; ?></p>
</footer>
<!-- newsletter sign-up: see admin/newsletter.php -->
