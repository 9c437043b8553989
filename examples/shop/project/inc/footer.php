<footer>
  <p>&copy; <?php echo SHOP_NAME; ?></p>
</footer>
